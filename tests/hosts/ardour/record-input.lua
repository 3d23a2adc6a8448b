-- ardour7-lua record-input.lua SESSION_FOLDER
--
-- Creates a 48 kHz session with one stereo track and records a second and a
-- half of the dummy backend's impulse generator onto it, the way a user
-- records a take.  Every later step plays this take.  Prints one line:
--   take LENGTH LEFT_FILE RIGHT_FILE

local folder = arg[1]

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:set_device_name ("Impulses") == 0, "the dummy backend has no impulse generator")

local session = create_session (folder, "kestrune", 48000)
assert (session, "cannot create a session in " .. folder)

local track = session:new_audio_track (2, 2, nil, 1, "Input", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
session:maybe_enable_record (false)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
sleep (1.5)
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep (1)

-- From now on the track plays only its take.
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
track:input ():disconnect_all (nil)

for region in track:playlist ():region_list ():iter () do
	local audio = region:to_audioregion ()
	print ("take", region:length ():samples (), audio:source (0):to_filesource ():path (),
	       audio:source (1):to_filesource ():path ())
end

session:save_state ("", false, false, false, false, false)
close_session ()
