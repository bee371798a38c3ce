#!/usr/bin/env python3
"""Reads the pixels of an X window (on $DISPLAY) through libX11, without
ImageMagick or xwd:

  x11_window.py png WINDOW FILE.png      the window's contents as a PNG
  x11_window.py pixel WINDOW X Y         one pixel as rrggbb (hex)
  x11_window.py ink WINDOW X Y W H       the first and last column of the
                                         rectangle holding a dark pixel (text
                                         drawn there), window coordinates

WINDOW is an X window id (decimal or 0x...). Standard library only (ctypes,
zlib); 24- and 32-bit TrueColor screens, as Xvfb's.
"""
import ctypes
import ctypes.util
import struct
import sys
import zlib

ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def open_x():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                       ctypes.POINTER(XWindowAttributes)]
    x.XDestroyImage = None  # a macro in Xlib; the process ends right after
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window: cannot open the display (DISPLAY not set?)")
    return x, display


def grab(window):
    x, display = open_x()
    attributes = XWindowAttributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        sys.exit("x11_window: no window %#x" % window)
    w, h = attributes.width, attributes.height
    image = x.XGetImage(display, window, 0, 0, w, h, ALL_PLANES, ZPIXMAP)
    if not image:
        sys.exit("x11_window: cannot read window %#x" % window)
    rows = []
    for row in range(h):
        values = [x.XGetPixel(image, col, row) for col in range(w)]
        rows.append(b"".join(struct.pack("BBB", (v >> 16) & 255, (v >> 8) & 255, v & 255)
                             for v in values))
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "png":
        w, h, rows = grab(int(sys.argv[2], 0))
        write_png(sys.argv[3], w, h, rows)
    elif len(sys.argv) == 5 and sys.argv[1] == "pixel":
        x, display = open_x()
        image = x.XGetImage(display, int(sys.argv[2], 0), int(sys.argv[3]), int(sys.argv[4]), 1, 1,
                            ALL_PLANES, ZPIXMAP)
        if not image:
            sys.exit("x11_window: cannot read the pixel")
        print("%06x" % (x.XGetPixel(image, 0, 0) & 0xFFFFFF))
    elif len(sys.argv) == 7 and sys.argv[1] == "ink":
        left, top, width, height = (int(a) for a in sys.argv[3:7])
        x, display = open_x()
        image = x.XGetImage(display, int(sys.argv[2], 0), left, top, width, height, ALL_PLANES,
                            ZPIXMAP)
        if not image:
            sys.exit("x11_window: cannot read the rectangle")

        def dark(v):
            return ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255) < 3 * 100

        columns = [col for col in range(width)
                   if any(dark(x.XGetPixel(image, col, row)) for row in range(height))]
        if not columns:
            sys.exit("x11_window: no text in the rectangle")
        print(left + columns[0], left + columns[-1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
