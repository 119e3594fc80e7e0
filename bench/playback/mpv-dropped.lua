-- Loaded into mpv by the playback benchmark: when the clip ends, prints how many pictures mpv dropped, on a line of
-- its own that the benchmark reads.
mp.add_hook("on_unload", 50, function()
  io.stdout:write(string.format("dropped %d\n", mp.get_property_number("frame-drop-count", -1)))
  io.stdout:flush()
end)
