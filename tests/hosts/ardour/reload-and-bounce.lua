-- ardour7-lua reload-and-bounce.lua SESSION_FOLDER
--
-- Opens the session that insert-and-bounce.lua saved, reports the plug-in
-- it finds on the track ("plugin NAME ACTIVE") and bounces the track again
-- ("reloaded"), which plays with whatever state the session restored.

local scripts = debug.getinfo (1, "S").source:match ("^@(.*/)") or "./"
package.path = scripts .. "?.lua;" .. package.path
local kestrune = require ("KestruneSession")

local session, track = kestrune.open (arg[1])
local length = kestrune.take_length (track)

local plugin = track:nth_plugin (0)
assert (not plugin:isnil (), "the reloaded track has no plug-in")
print ("plugin", plugin:name (), plugin:active ())

-- Ardour may run an LV2 plug-in for a moment before it restores its state, so
-- the modulation depth can be gliding back from its default: let it settle.
sleep (4)
kestrune.bounce (track, length, "reloaded")
close_session ()
