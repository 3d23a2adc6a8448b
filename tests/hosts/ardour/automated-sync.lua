-- ardour7-lua automated-sync.lua SESSION_FOLDER TRACKS_PER_FORMAT
--
-- A session of noise tracks, TRACKS_PER_FORMAT with KestruneNebulastride in each
-- of VST3, VST2 and LV2, all playing at once on Ardour's process threads.
-- DelaySync and DelayNote are automated in steps of 25 ms and the tempo
-- changes every 0.4 s, so every step makes the plug-ins push the synced delay
-- into Delay_Ms from inside Ardour's automation.  The tracks record what they
-- play for two and a half seconds.  After the last tempo step (100 bpm) the
-- automation settles on a quarter note, 600 ms.  Then, for each track, prints
--   delay NAME VALUE         the Delay_Ms value Ardour's control shows
--   bounce NAME LEFT RIGHT   the take bounced through the track again

local scripts = debug.getinfo (1, "S").source:match ("^@(.*/)") or "./"
package.path = scripts .. "?.lua;" .. package.path
local kestrune = require ("KestruneSession")

local folder, perFormat = arg[1], tonumber (arg[2])
assert (perFormat, "expected a number of tracks per format, not " .. tostring (arg[2]))

local rate = 48000
local function at (seconds) return Temporal.timepos_t (math.floor (seconds * rate)) end

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:set_device_name ("Uniform White Noise") == 0, "the dummy backend has no noise generator")

local session = create_session (folder, "kestrune", rate)
assert (session, "cannot create a session in " .. folder)

-- Tempo steps at 0, 0.4 ... 1.2 s, 100 bpm from then on.
local tempoMap = Temporal.TempoMap.fetch_writable ()
for step, bpm in ipairs ({ 90, 140, 75, 100 }) do
	tempoMap:set_tempo (Temporal.Tempo (bpm, bpm, 4), at ((step - 1) * 0.4))
end
Temporal.TempoMap.update (tempoMap)

-- DelaySync through Note, Dotted, Triplet and Msec and DelayNote through all
-- seven notes, a change of each every 25 ms up to 1.6 s, then Note and 1/4
-- from 1.8 s on.  Ardour glides between the points, so each value is the
-- middle of its choice's range (Triplet is 1 alone), where a rounding on the
-- way cannot tip it into the next choice.
local function automate (plugin, id, valueAt, last)
	local control = kestrune.control (plugin, id)
	local list = control:alist ()
	for step = 0, 64 do
		list:add (at (step * 0.025), valueAt (step), false, true)
	end
	list:add (at (1.8), last, false, true)
	control:set_automation_state (ARDOUR.AutoState.Play)
end

local syncs = { 0.625, 0.875, 1.0, 0.375 } -- Note, Dotted, Triplet, Msec
local function note (n) return (n + 0.5) / 7 end

local types = { VST3 = ARDOUR.PluginType.VST3, VST2 = ARDOUR.PluginType.LXVST, LV2 = ARDOUR.PluginType.LV2 }
local inserted = {}

for _, format in ipairs ({ "VST3", "VST2", "LV2" }) do
	for n = 1, perFormat do
		local name = format .. "-" .. n
		local track = session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		                                       ARDOUR.TrackMode.Normal, true):front ()
		local plugin = ARDOUR.LuaAPI.new_plugin (session, "KestruneNebulastride", types[format], "")
		assert (not plugin:isnil (), "Ardour cannot instantiate the " .. format .. " plug-in")
		assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "Ardour cannot insert the plug-in")
		automate (plugin, "DelaySync", function (step) return syncs[1 + step % 4] end, syncs[1])
		automate (plugin, "DelayNote", function (step) return note (step % 7) end, note (4))
		track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
		inserted[#inserted + 1] = { name = name, track = track, plugin = plugin }
	end
end

session:maybe_enable_record (false)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
sleep (2.5)
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
-- Time for what the plug-ins send from their message threads to arrive.
sleep (0.5)

for _, entry in ipairs (inserted) do
	print ("delay", entry.name, kestrune.control (entry.plugin, "Delay_Ms"):get_value ())
end

for _, entry in ipairs (inserted) do
	entry.track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	kestrune.bounce (entry.track, kestrune.take_length (entry.track), entry.name)
end

close_session ()
