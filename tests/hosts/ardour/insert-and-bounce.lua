-- ardour7-lua insert-and-bounce.lua SESSION_FOLDER FORMAT ID=VALUE...
--
-- Opens the session of record-input.lua, bounces the bare track ("dry"),
-- inserts KestruneNebulastride in FORMAT (VST3, VST2 or LV2) and bounces it with
-- Mix at 0 ("mix-0") and then with the settings given ("set"), and saves
-- the session.  Values are the host's normalized 0..1.

local scripts = debug.getinfo (1, "S").source:match ("^@(.*/)") or "./"
package.path = scripts .. "?.lua;" .. package.path
local kestrune = require ("KestruneSession")

local folder, format = arg[1], arg[2]
local types = { VST3 = ARDOUR.PluginType.VST3, VST2 = ARDOUR.PluginType.LXVST, LV2 = ARDOUR.PluginType.LV2 }
assert (types[format], "unknown format " .. tostring (format))

local session, track = kestrune.open (folder)
local length = kestrune.take_length (track)
kestrune.bounce (track, length, "dry")

local plugin = ARDOUR.LuaAPI.new_plugin (session, "KestruneNebulastride", types[format], "")
assert (not plugin:isnil (), "Ardour cannot instantiate the " .. format .. " plug-in")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Ardour cannot insert the plug-in")
print ("plugin", plugin:name (), plugin:active ())

-- Every change of Clear across its middle empties the delay lines, so each
-- bounce starts from silence whatever the one before left behind.  Waiting
-- lets the plug-in, which Ardour keeps running in real time, take the new
-- values and finish gliding to them (the smoothing's time constant is 300 ms).
local clear = 1
local function settle (seconds)
	clear = 1 - clear
	kestrune.set (plugin, "Clear", clear)
	sleep (seconds)
end

kestrune.set (plugin, "Mix", 0)
settle (0.5)
kestrune.bounce (track, length, "mix-0")

for i = 3, #arg do
	local id, value = arg[i]:match ("^([%w_]+)=([%d.eE+-]+)$")
	assert (id, "expected ID=VALUE, not " .. arg[i])
	kestrune.set (plugin, id, tonumber (value))
end
settle (4)
kestrune.bounce (track, length, "set")

session:save_state ("", false, false, false, false, false)
close_session ()
