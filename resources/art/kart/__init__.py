"""The drawing kit of the Kestrel Instruments artwork (see ../draw_bitmaps)."""
