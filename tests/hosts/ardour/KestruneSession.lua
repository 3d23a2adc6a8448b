-- Shared by the session scripts: finding the take, driving the plug-in's
-- parameters the way Ardour's own controls do, and bouncing the track.

local kestrune = {}

function kestrune.open (folder)
	local session = load_session (folder, "kestrune")
	assert (session, "cannot load the session in " .. folder)
	local track = session:route_by_name ("Input"):to_track ()
	assert (not track:isnil (), "the session has no track 'Input'")
	return session, track
end

function kestrune.take_length (track)
	local length = 0
	for region in track:playlist ():region_list ():iter () do
		length = math.max (length, region:length ():samples ())
	end
	assert (length > 0, "the track holds no take")
	return length
end

-- Calls visit (name, control) for every control Ardour shows for the
-- plug-in: a VST3 parameter is named by its ID, a VST 2 one by the name the
-- plug-in gives it, which is the ID too; LV2 parameters are properties named
-- "property-<plug-in URI>:<ID>".
function kestrune.each_control (plugin, visit)
	local automatable = plugin:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		visit (control:name (), control)
	end
end

-- The control Ardour shows for a parameter.
function kestrune.control (plugin, id)
	local found = nil
	kestrune.each_control (plugin, function (name, control)
		if not found and (name == id or name:sub (-(#id + 1)) == ":" .. id) then
			found = control
		end
	end)
	return found or error ("Ardour shows no control for " .. id)
end

function kestrune.set (plugin, id, value)
	kestrune.control (plugin, id):set_value (value, PBD.GroupControlDisposition.NoGroup)
end

-- Plays the take through the track's processors into a new region and
-- prints "bounce NAME LEFT_FILE RIGHT_FILE".
function kestrune.bounce (track, length, name)
	local region = track:bounce_range (0, length, ARDOUR.InterThreadInfo (), track:main_outs (), false, name)
	assert (not region:isnil (), "the bounce '" .. name .. "' failed")
	local audio = region:to_audioregion ()
	print ("bounce", name, audio:source (0):to_filesource ():path (), audio:source (1):to_filesource ():path ())
end

return kestrune
