"""Drawing with cairo, and turning what was drawn into the module's pixels.

A Picture is a cairo surface of the bitmap's exact size. Two kinds:

  - opaque: every pixel is what was painted (what is left unpainted is
    black); used for the bottom picture of a gauge and for masks;
  - keyed: drawn over other pictures, where pure black means "let the
    picture underneath show through". Pixels less than half covered become
    pure black; the others are laid over a matte colour (the colour they are
    expected to lie on, so that their soft edges blend towards it), and never
    come out pure black themselves.
"""

import math

import cairo

BLACK = (0, 0, 0)
# The darkest colour that still counts as painted.
NEAR_BLACK = (6, 6, 6)

SANS = "DejaVu Sans"
CONDENSED = "DejaVu Sans Condensed"
SERIF = "DejaVu Serif"
MONO = "DejaVu Sans Mono"


def rgb(colour):
    """(r, g, b) in 0..255 to cairo's 0..1 floats."""
    return tuple(c / 255.0 for c in colour)


class Picture:
    def __init__(self, width, height, keyed=True, matte=(24, 24, 24), fill=None):
        self.width, self.height = width, height
        self.keyed = keyed
        self.matte = matte
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.cr = cairo.Context(self.surface)
        opts = cairo.FontOptions()
        opts.set_antialias(cairo.ANTIALIAS_GRAY)
        opts.set_hint_style(cairo.HINT_STYLE_NONE)
        opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
        self.cr.set_font_options(opts)
        if fill is not None:
            self.cr.set_source_rgb(*rgb(fill))
            self.cr.paint()

    # ------------------------------------------------------------ output

    def pixels(self):
        """Rows top-down of (r, g, b), keyed as the picture's kind says."""
        self.surface.flush()
        data = self.surface.get_data()
        stride = self.surface.get_stride()
        w, h = self.width, self.height
        mr, mg, mb = self.matte
        out = []
        for y in range(h):
            row = data[y * stride: y * stride + 4 * w]
            for x in range(w):
                b, g, r, a = row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]
                if self.keyed:
                    if a < 128:
                        out.append(BLACK)
                        continue
                    k = (255 - a) / 255.0
                    p = (int(round(r + mr * k)), int(round(g + mg * k)), int(round(b + mb * k)))
                    if p == BLACK:
                        p = NEAR_BLACK
                    out.append(p)
                else:
                    out.append((r, g, b))
        return out

    # ------------------------------------------------------------ shapes

    def colour(self, c, alpha=1.0):
        if alpha >= 1.0:
            self.cr.set_source_rgb(*rgb(c))
        else:
            self.cr.set_source_rgba(*(rgb(c) + (alpha,)))

    def disc(self, cx, cy, r, c):
        self.cr.new_path()
        self.cr.arc(cx, cy, r, 0, 2 * math.pi)
        self.colour(c)
        self.cr.fill()

    def ring(self, cx, cy, r, width, c):
        self.cr.new_path()
        self.cr.arc(cx, cy, r, 0, 2 * math.pi)
        self.cr.set_line_width(width)
        self.colour(c)
        self.cr.stroke()

    def rect(self, x, y, w, h, c):
        self.cr.new_path()
        self.cr.rectangle(x, y, w, h)
        self.colour(c)
        self.cr.fill()

    def rounded_rect_path(self, x, y, w, h, r):
        cr = self.cr
        r = min(r, w / 2.0, h / 2.0)
        cr.new_path()
        cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        cr.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
        cr.close_path()

    def rounded_rect(self, x, y, w, h, r, c):
        self.rounded_rect_path(x, y, w, h, r)
        self.colour(c)
        self.cr.fill()

    def line(self, x0, y0, x1, y1, width, c, cap=cairo.LINE_CAP_BUTT):
        cr = self.cr
        cr.new_path()
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.set_line_width(width)
        cr.set_line_cap(cap)
        self.colour(c)
        cr.stroke()

    def polygon(self, points, c):
        cr = self.cr
        cr.new_path()
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        cr.close_path()
        self.colour(c)
        cr.fill()

    def polyline(self, points, width, c, cap=cairo.LINE_CAP_ROUND, join=cairo.LINE_JOIN_ROUND):
        cr = self.cr
        cr.new_path()
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        cr.set_line_width(width)
        cr.set_line_cap(cap)
        cr.set_line_join(join)
        self.colour(c)
        cr.stroke()

    def arc_band(self, cx, cy, r_in, r_out, a0, a1, c):
        """A band between two radii from angle a0 to a1 (degrees, clockwise)."""
        cr = self.cr
        cr.new_path()
        cr.arc(cx, cy, r_out, math.radians(a0), math.radians(a1))
        cr.arc_negative(cx, cy, r_in, math.radians(a1), math.radians(a0))
        cr.close_path()
        self.colour(c)
        cr.fill()

    def radial(self, cx, cy, r0, r1, stops):
        """A radial gradient source from r0 to r1 with (offset, colour) stops."""
        g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
        for off, c in stops:
            g.add_color_stop_rgb(off, *rgb(c))
        self.cr.set_source(g)

    def linear(self, x0, y0, x1, y1, stops):
        g = cairo.LinearGradient(x0, y0, x1, y1)
        for off, c in stops:
            g.add_color_stop_rgb(off, *rgb(c))
        self.cr.set_source(g)

    # ------------------------------------------------------------- text

    def font(self, size, face=SANS, bold=False, italic=False):
        self.cr.select_font_face(face,
                                 cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                                 cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        self.cr.set_font_size(size)

    def text(self, s, x, y, c, size, face=SANS, bold=False, align="centre", valign="middle",
             italic=False, angle=0.0):
        """Text placed by its ink box: centred (or left/right) on x, middle
        (or top/baseline/bottom) on y; turned by `angle` degrees about (x, y)."""
        cr = self.cr
        self.font(size, face, bold, italic)
        xb, yb, tw, th, xa, _ = cr.text_extents(s)
        if align == "centre":
            dx = -(xb + tw / 2.0)
        elif align == "left":
            dx = -xb
        else:
            dx = -(xb + tw)
        if valign == "middle":
            dy = -(yb + th / 2.0)
        elif valign == "top":
            dy = -yb
        elif valign == "bottom":
            dy = -(yb + th)
        else:
            dy = 0.0
        cr.save()
        cr.translate(x, y)
        if angle:
            cr.rotate(math.radians(angle))
        cr.move_to(dx, dy)
        cr.text_path(s)
        self.colour(c)
        cr.fill()
        cr.restore()
        return tw, th

    def text_size(self, s, size, face=SANS, bold=False):
        self.font(size, face, bold)
        _, _, tw, th, _, _ = self.cr.text_extents(s)
        return tw, th

    def fit_text(self, s, x, y, c, max_w, max_h, face=SANS, bold=False, **kw):
        """Text at the largest size that fits max_w x max_h."""
        size = max_h * 1.4
        while size > 3:
            tw, th = self.text_size(s, size, face, bold)
            if tw <= max_w and th <= max_h:
                break
            size *= 0.94
        return self.text(s, x, y, c, size, face, bold, **kw)
