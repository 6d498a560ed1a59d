"""Which function draws which bitmap id.

A family module decorates each drawing function with the ids it draws:

    @draws(430)
    def airspeed_dial(job): ...

The function receives a Job (the bitmap's entry in bitmaps.rc, the layout,
and the other entries) and returns a paint.Picture of the entry's exact size.
One function may draw several ids; job.id tells which.
"""

PICTURES = {}


def draws(*ids):
    def register(function):
        for i in ids:
            if i in PICTURES:
                raise ValueError("bitmap %d is drawn twice (%s and %s)"
                                 % (i, PICTURES[i].__name__, function.__name__))
            PICTURES[i] = function
        return function
    return register


class Job:
    def __init__(self, entry, layout, entries):
        self.entry = entry
        self.id = entry.id
        self.width, self.height = entry.w, entry.h
        self.layout = layout
        self.entries = entries

    def size_of(self, bitmap_id):
        e = self.entries[bitmap_id]
        return e.w, e.h
