-- ardour7-lua tempo-bounce.lua SESSION_FOLDER FORMAT BPM ID=VALUE...
--
-- Opens the session of record-input.lua, sets its tempo to BPM, inserts
-- KestruneNebulastride in FORMAT (VST3 or VST2) with the settings given and
-- bounces the track ("synced").  The session is not saved, so every run
-- starts from the recorded take alone.

local scripts = debug.getinfo (1, "S").source:match ("^@(.*/)") or "./"
package.path = scripts .. "?.lua;" .. package.path
local kestrune = require ("KestruneSession")

local folder, format, bpm = arg[1], arg[2], tonumber (arg[3])
local types = { VST3 = ARDOUR.PluginType.VST3, VST2 = ARDOUR.PluginType.LXVST }
assert (types[format], "unknown format " .. tostring (format))
assert (bpm, "expected a tempo, not " .. tostring (arg[3]))

local session, track = kestrune.open (folder)
local length = kestrune.take_length (track)

local tempoMap = Temporal.TempoMap.fetch_writable ()
tempoMap:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (tempoMap)

local plugin = ARDOUR.LuaAPI.new_plugin (session, "KestruneNebulastride", types[format], "")
assert (not plugin:isnil (), "Ardour cannot instantiate the " .. format .. " plug-in")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Ardour cannot insert the plug-in")

for i = 4, #arg do
	local id, value = arg[i]:match ("^([%w_]+)=([%d.eE+-]+)$")
	assert (id, "expected ID=VALUE, not " .. arg[i])
	kestrune.set (plugin, id, tonumber (value))
end

-- Empty the lines (a change of Clear across its middle) and let the delay
-- glide to the tempo's time before the bounce.
kestrune.set (plugin, "Clear", 0)
sleep (4)
kestrune.bounce (track, length, "synced")
close_session ()
