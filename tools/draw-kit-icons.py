# Draws the bundled symbol set (src/UI/icons): simple 24 x 24 shapes, white on transparent,
# one SVG per symbol name the views use. Run: python3 tools/draw-kit-icons.py src/UI/icons
import os, sys
out = sys.argv[1]
S = 'fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#fff"'
def st(d): return f'<path d="{d}" {S}/>'
def fl(d): return f'<path d="{d}" {F}/>'
def circ(cx, cy, r, fill=False): return f'<circle cx="{cx}" cy="{cy}" r="{r}" ' + (F if fill else S) + '/>'
def rect(x, y, w, h, r=2, fill=False): return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ' + (F if fill else S) + '/>'
def txt(x, y, t, size=10): return f'<text x="{x}" y="{y}" font-family="sans-serif" font-weight="bold" font-size="{size}" text-anchor="middle" {F}>{t}</text>'
def cpath(cx, cy, r): return f'M{cx - r} {cy}a{r} {r} 0 1 0 {2 * r} 0a{r} {r} 0 1 0 {-2 * r} 0z'
def rpath(x, y, w, h): return f'M{x} {y}h{w}v{h}h{-w}z'
def cross(cx, cy, arm, half):
    # an X of two bars as one outline (a plus sign turned by 45 degrees), for cutting out
    import math
    plus = [(half, -arm), (half, -half), (arm, -half), (arm, half), (half, half), (half, arm),
            (-half, arm), (-half, half), (-arm, half), (-arm, -half), (-half, -half), (-half, -arm)]
    c = s = math.sqrt(0.5)
    pts = [(cx + x * c - y * s, cy + x * s + y * c) for x, y in plus]
    return 'M' + 'L'.join(f'{x:.2f} {y:.2f}' for x, y in pts) + 'z'
# A filled outline whose inner subpaths are holes.
def holes(d): return f'<path d="{d}" fill="#fff" fill-rule="evenodd"/>'
speaker = 'M4 9h3l5-4v14l-5-4H4z'
repeat = st('M17 3l3 3-3 3') + st('M20 6H8a4 4 0 0 0-4 4v1') + st('M7 21l-3-3 3-3') + st('M4 18h12a4 4 0 0 0 4-4v-1')
icons = {
 'play.fill': fl('M7 4.5v15l12-7.5z'),
 'pause.fill': rect(6, 4.5, 4, 15, 1.2, True) + rect(14, 4.5, 4, 15, 1.2, True),
 'forward.fill': fl('M2.5 6v12l9-6z') + fl('M12 6v12l9-6z'),
 'backward.fill': fl('M21.5 6v12l-9-6z') + fl('M12 6v12l-9-6z'),
 'forward.end.fill': fl('M5 5v14l11-7z') + rect(17, 5, 3, 14, 1, True),
 'backward.end.fill': fl('M19 5v14L8 12z') + rect(4, 5, 3, 14, 1, True),
 'play.circle': circ(12, 12, 9) + fl('M10 8.2v7.6l6-3.8z'),
 'shuffle': st('M3 7h3.5c5 0 6 10 11 10H21') + st('M3 17h3.5c2.2 0 3.5-2 4.6-4.3') + st('M13 9.3C14.1 7.7 15.3 7 17.5 7H21') + st('M18.5 4.5L21 7l-2.5 2.5') + st('M18.5 14.5L21 17l-2.5 2.5'),
 'repeat': repeat,
 'repeat.1': repeat + txt(12, 15.5, '1', 8),
 'repeat.circle': circ(12, 12, 10) + st('M15 7.5l2 2-2 2') + st('M17 9.5H9.5a2.5 2.5 0 0 0-2.5 2.5') + st('M9 16.5l-2-2 2-2') + st('M7 14.5h7.5a2.5 2.5 0 0 0 2.5-2.5'),
 'speaker.slash': st(speaker) + st('M3 3l18 18'),
 'speaker.slash.fill': fl(speaker) + st('M15 9l6 6') + st('M21 9l-6 6'),
 'speaker.wave.2': fl(speaker) + st('M15.5 9a4 4 0 0 1 0 6') + st('M18 6.5a7.5 7.5 0 0 1 0 11'),
 'speaker.wave.3.fill': fl(speaker) + st('M15 9.5a3.2 3.2 0 0 1 0 5') + st('M17.3 7.3a6.5 6.5 0 0 1 0 9.4') + st('M19.6 5a9.8 9.8 0 0 1 0 14'),
 'hifispeaker': rect(6, 2.5, 12, 19, 2.5) + circ(12, 15, 3) + circ(12, 7, 1.3),
 'hifispeaker.fill': holes('M8 2h8a3 3 0 0 1 3 3v14a3 3 0 0 1-3 3H8a3 3 0 0 1-3-3V5a3 3 0 0 1 3-3z' + cpath(12, 15, 3.2) + cpath(12, 7, 1.5)),
 'headphones': st('M4 15v-3a8 8 0 0 1 16 0v3') + rect(3, 14, 4.5, 7, 1.8, True) + rect(16.5, 14, 4.5, 7, 1.8, True),
 'music.note': st('M10 18V5l9-2v3l-9 2') + circ(7, 18, 3, True),
 'music.note.list': st('M3 6h9') + st('M3 11h9') + st('M3 16h6') + st('M16 18V5l5-1.5') + circ(13.5, 18, 2.6, True),
 'clock': circ(12, 12, 9) + st('M12 7v5l3.5 2'),
 'clock.arrow.circlepath': st('M4 12a8 8 0 1 0 2.4-5.7') + st('M4 4v4.5h4.5') + st('M12 8v4l3 2'),
 'chevron.down': st('M6 9l6 6 6-6'),
 'chevron.backward': st('M15 6l-6 6 6 6'),
 'chevron.forward': st('M9 6l6 6-6 6'),
 'arrow.up': st('M12 20V4') + st('M6 10l6-6 6 6'),
 'arrow.down': st('M12 4v16') + st('M6 14l6 6 6-6'),
 'arrow.right': st('M4 12h16') + st('M14 6l6 6-6 6'),
 'arrow.up.arrow.down': st('M8 20V4') + st('M4 8l4-4 4 4') + st('M16 4v16') + st('M12 16l4 4 4-4'),
 'arrow.counterclockwise': st('M4 12a8 8 0 1 0 2.4-5.7') + st('M4 4v4.5h4.5'),
 'arrow.uturn.backward': st('M9 14l-5-5 5-5') + st('M4 9h10.5a5.5 5.5 0 0 1 0 11H11'),
 'arrow.up.to.line': st('M5 3h14') + st('M12 21V8') + st('M7 12l5-5 5 5'),
 'arrow.down.to.line': st('M5 21h14') + st('M12 3v13') + st('M7 12l5 5 5-5'),
 'arrow.down.right.and.arrow.up.left': st('M14 10l7-7') + st('M14 4v6h6') + st('M10 14l-7 7') + st('M10 20v-6H4'),
 'arrow.up.left.and.arrow.down.right': st('M3 3l7 7') + st('M3 9V3h6') + st('M21 21l-7-7') + st('M21 15v6h-6'),
 'arrow.up.backward.and.arrow.down.forward': st('M4 4l6 6') + st('M4 10V4h6') + st('M20 20l-6-6') + st('M20 14v6h-6'),
 'xmark': st('M6 6l12 12') + st('M18 6L6 18'),
 'xmark.circle': circ(12, 12, 9.5) + st('M9 9l6 6') + st('M15 9l-6 6'),
 'xmark.circle.fill': holes(cpath(12, 12, 10.5) + cross(12, 12, 5, 1.2)),
 'checkmark': st('M4.5 12.5l5 5L20 7'),
 'checkmark.circle': circ(12, 12, 9.5) + st('M8 12.5l3 3 5.5-6'),
 'minus': st('M5 12h14'),
 'minus.circle': circ(12, 12, 9.5) + st('M8 12h8'),
 'plus': st('M12 5v14') + st('M5 12h14'),
 'plus.circle': circ(12, 12, 9.5) + st('M12 8v8') + st('M8 12h8'),
 'info.circle': circ(12, 12, 9.5) + st('M12 11v6') + circ(12, 7.5, 1.2, True),
 'exclamationmark.circle': circ(12, 12, 9.5) + st('M12 7v6') + circ(12, 16.5, 1.2, True),
 'exclamationmark.triangle': st('M12 3.5L2.5 20h19z') + st('M12 9.5v5') + circ(12, 17.3, 1.1, True),
 'folder': st('M3 6.5a1.5 1.5 0 0 1 1.5-1.5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z'),
 'folder.badge.plus': st('M3 6.5a1.5 1.5 0 0 1 1.5-1.5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v3') + st('M12 20H4.5A1.5 1.5 0 0 1 3 18.5v-12') + st('M18 14v7') + st('M14.5 17.5h7'),
 'questionmark.folder': st('M3 6.5a1.5 1.5 0 0 1 1.5-1.5H9l2 2.5h8.5A1.5 1.5 0 0 1 21 9v9.5a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z') + st('M10 11.5a2 2 0 1 1 2.8 1.8c-.5.3-.8.7-.8 1.2') + circ(12, 17.3, 0.9, True),
 'doc.badge.plus': st('M13 3H6.5A1.5 1.5 0 0 0 5 4.5v15A1.5 1.5 0 0 0 6.5 21H11') + st('M13 3l5 5v4') + st('M13 3v5h5') + st('M17 15v7') + st('M13.5 18.5h7'),
 'text.badge.plus': st('M3 6h13') + st('M3 11h13') + st('M3 16h7') + st('M17 14v7') + st('M13.5 17.5h7'),
 'text.insert': st('M3 6h18') + st('M3 11h8') + st('M3 16h8') + st('M3 21h18') + st('M15 11l4 2.5-4 2.5z'),
 'text.line.first.and.arrowtriangle.forward': fl('M3 4v6l5-3z') + st('M11 7h10') + st('M3 13h18') + st('M3 18h18'),
 'a.circle': circ(12, 12, 9.5) + st('M8.5 16.5l3.5-9 3.5 9') + st('M9.7 13.5h4.6'),
 'b.circle': circ(12, 12, 9.5) + st('M9 7.5v9h3.8a2.3 2.3 0 0 0 0-4.6H9h3.3a2.2 2.2 0 0 0 0-4.4z'),
 'captions.bubble': st('M4.5 4h15A1.5 1.5 0 0 1 21 5.5v10a1.5 1.5 0 0 1-1.5 1.5H11l-5 4v-4H4.5A1.5 1.5 0 0 1 3 15.5v-10A1.5 1.5 0 0 1 4.5 4z') + st('M7 9.5h4') + st('M13.5 9.5H17') + st('M7 13h6') + st('M15.5 13H17'),
 'captions.bubble.fill': holes('M4.5 3h15A2.5 2.5 0 0 1 22 5.5v10a2.5 2.5 0 0 1-2.5 2.5H11.5L6 22v-4H4.5A2.5 2.5 0 0 1 2 15.5v-10A2.5 2.5 0 0 1 4.5 3z' + rpath(5.5, 8, 6, 2) + rpath(13, 8, 5.5, 2) + rpath(5.5, 12, 8.5, 2) + rpath(15.5, 12, 3, 2)),
 'quote.bubble': st('M12 3.5c5 0 9 3.3 9 7.5s-4 7.5-9 7.5c-1 0-2-.1-2.9-.4L4 20l1.3-4A7 7 0 0 1 3 11c0-4.2 4-7.5 9-7.5z') + fl('M8 9.5h3v3l-1.5 2.5H8.3l1-2.5H8z') + fl('M13 9.5h3v3l-1.5 2.5h-1.2l1-2.5H13z'),
 'quote.bubble.fill': holes('M12 2.5c5.5 0 10 3.7 10 8.5s-4.5 8.5-10 8.5c-1.1 0-2.2-.1-3.2-.4L3 21.5l1.5-4.6A7.9 7.9 0 0 1 2 11c0-4.8 4.5-8.5 10-8.5z' + 'M8 9h3v3l-1.5 2.5H8.3l1-2.5H8z' + 'M13 9h3v3l-1.5 2.5h-1.2l1-2.5H13z'),
 'slider.vertical.3': st('M6 3v18') + st('M12 3v18') + st('M18 3v18') + circ(6, 8, 2.2, True) + circ(12, 15, 2.2, True) + circ(18, 10, 2.2, True),
 'slider.horizontal.3': st('M3 6h18') + st('M3 12h18') + st('M3 18h18') + circ(8, 6, 2.2, True) + circ(15, 12, 2.2, True) + circ(10, 18, 2.2, True),
 'dial.medium': circ(12, 12, 9) + st('M12 12l4-4') + circ(12, 12, 1.6, True),
 'tuningfork': st('M8 3v7a4 4 0 0 0 8 0V3') + st('M12 14v7'),
 'speedometer': st('M3.5 17a9 9 0 1 1 17 0') + st('M12 14l4.5-5') + circ(12, 14, 1.6, True),
 'waveform': st('M3 10v4') + st('M7 6v12') + st('M11 3v18') + st('M15 7v10') + st('M19 10v4'),
 'waveform.path': st('M2 12h2l2-6 3 12 3-14 3 14 3-10 2 4h2'),
 'waveform.badge.mic': st('M3 10v4') + st('M6.5 7v10') + st('M10 4v16') + rect(15, 3, 5, 9, 2.5) + st('M13 10a4.5 4.5 0 0 0 9 0') + st('M17.5 14.5V17'),
 'magnifyingglass': circ(10.5, 10.5, 6.5) + st('M15.5 15.5L21 21'),
 'globe': circ(12, 12, 9.5) + st('M2.5 12h19') + st('M12 2.5c2.5 2.6 3.8 6 3.8 9.5s-1.3 6.9-3.8 9.5c-2.5-2.6-3.8-6-3.8-9.5s1.3-6.9 3.8-9.5z'),
 'safari': circ(12, 12, 9.5) + fl('M16.5 7.5l-3 6-6 3 3-6z'),
 'scope': circ(12, 12, 8) + st('M12 2v4') + st('M12 18v4') + st('M2 12h4') + st('M18 12h4') + circ(12, 12, 1.5, True),
 'location.fill': fl('M21 3L3 10.5l7.5 3 3 7.5z'),
 'pencil': st('M15 5l4 4') + st('M4 20l1-5L16.5 3.5a2.1 2.1 0 0 1 3 0l1 1a2.1 2.1 0 0 1 0 3L9 19z'),
 'trash': st('M4 6h16') + st('M9 6V4h6v2') + st('M6 6l1 14h10l1-14') + st('M10 10v6') + st('M14 10v6'),
 'dice': rect(3.5, 3.5, 17, 17, 3.5) + circ(8, 8, 1.4, True) + circ(16, 8, 1.4, True) + circ(12, 12, 1.4, True) + circ(8, 16, 1.4, True) + circ(16, 16, 1.4, True),
 'photo': rect(3, 4.5, 18, 15, 2) + circ(8.5, 9.5, 1.8, True) + st('M3.5 17l5-5 4 4 3-3 5 5'),
 'photo.on.rectangle': st('M6 3h13.5A1.5 1.5 0 0 1 21 4.5V15') + rect(3, 7, 14, 13, 1.5) + st('M3.5 18l4-4 3 3 2-2 4 4'),
 'film': rect(3, 3.5, 18, 17, 2) + st('M7 3.5v17') + st('M17 3.5v17') + st('M3 9h4') + st('M3 15h4') + st('M17 9h4') + st('M17 15h4'),
 'keyboard': rect(2.5, 6, 19, 12, 2) + st('M6 10h.01') + st('M9.5 10h.01') + st('M13 10h.01') + st('M16.5 10h.01') + st('M8 14.5h8'),
 'ellipsis': circ(5.5, 12, 1.8, True) + circ(12, 12, 1.8, True) + circ(18.5, 12, 1.8, True),
 'paintpalette': st('M12 3a9 9 0 0 0 0 18c1.4 0 2-1 2-2 0-1.4-1.3-1.7-1.3-3 0-1 .8-1.8 1.8-1.8H17a4 4 0 0 0 4-4C21 6.3 17 3 12 3z') + circ(7.5, 11, 1.4, True) + circ(10, 7, 1.4, True) + circ(15, 7.5, 1.4, True),
 'pin.fill': fl('M8 3h8l-1 6 3 3v2H6v-2l3-3z') + st('M12 14v7'),
 'pin.slash': st('M9 3h7l-1 6 3 3v2h-4') + st('M10 14H6v-2l2.5-2.5') + st('M12 14v7') + st('M3 3l18 18'),
 'pip': rect(2.5, 4.5, 19, 15, 2) + rect(12, 11, 7, 6, 1, True),
 'pip.enter': rect(2.5, 4.5, 19, 15, 2) + rect(13, 12, 6, 5, 1, True) + st('M6.5 8.5l4 4') + st('M10.5 9v3.5H7'),
 'pip.exit': rect(2.5, 4.5, 19, 15, 2) + rect(13, 12, 6, 5, 1, True) + st('M10.5 12.5l-4-4') + st('M6.5 12V8.5H10'),
 'rectangle.split.3x1': rect(2.5, 5, 19, 14, 2) + st('M8.8 5v14') + st('M15.2 5v14'),
 'rotate.left': st('M4.5 9.5A8 8 0 1 1 6 17') + st('M4 4v5.5h5.5'),
 'rotate.right': st('M19.5 9.5A8 8 0 1 0 18 17') + st('M20 4v5.5h-5.5'),
 'square.and.arrow.down': st('M8 8H6.5A1.5 1.5 0 0 0 5 9.5v10A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5v-10A1.5 1.5 0 0 0 17.5 8H16') + st('M12 3v11') + st('M8.5 10.5L12 14l3.5-3.5'),
 'square.and.arrow.down.on.square': st('M8 6H5.5A1.5 1.5 0 0 0 4 7.5v9A1.5 1.5 0 0 0 5.5 18h9a1.5 1.5 0 0 0 1.5-1.5V15') + st('M12 3v9') + st('M9 9l3 3 3-3') + st('M8 21h11.5a1.5 1.5 0 0 0 1.5-1.5V10'),
 'gobackward': st('M4 12a8 8 0 1 0 2.4-5.7') + st('M4 4v4.5h4.5'),
 'goforward': st('M20 12a8 8 0 1 1-2.4-5.7') + st('M20 4v4.5h-4.5'),
 'gobackward.15': st('M4 12a8 8 0 1 0 2.4-5.7') + st('M4 4v4.5h4.5') + txt(12.5, 15.5, '15', 7.5),
 'goforward.15': st('M20 12a8 8 0 1 1-2.4-5.7') + st('M20 4v4.5h-4.5') + txt(11.5, 15.5, '15', 7.5),
 'trash.fill': fl('M5 7h14l-1 14H6z') + rect(3.5, 4, 17, 2.5, 1, True) + rect(9, 2, 6, 2.5, 1, True),
 'photo.fill': holes('M5 4h14a2.5 2.5 0 0 1 2.5 2.5v11A2.5 2.5 0 0 1 19 20H5a2.5 2.5 0 0 1-2.5-2.5v-11A2.5 2.5 0 0 1 5 4z' + cpath(8.5, 9.5, 2) + 'M4.5 17.5l4-4 4 4 3-3 4 3.5v.5h-15z'),
 'pin': st('M8 3h8l-1 6 3 3v2H6v-2l3-3z') + st('M12 14v7'),
 'photo.artframe': rect(2.5, 2.5, 19, 19, 2) + rect(6, 6, 12, 12, 1) + st('M6.5 16.5l3.5-3.5 2.5 2.5 2-2 3 3'),
 'list.bullet': circ(4.5, 6, 1.4, True) + circ(4.5, 12, 1.4, True) + circ(4.5, 18, 1.4, True) + st('M9 6h11') + st('M9 12h11') + st('M9 18h11'),
 'arrow.clockwise': st('M20 12a8 8 0 1 1-2.4-5.7') + st('M20 4v4.5h-4.5'),
 'square.dashed': st('M4 8V5.5A1.5 1.5 0 0 1 5.5 4H8') + st('M16 4h2.5A1.5 1.5 0 0 1 20 5.5V8') + st('M20 16v2.5a1.5 1.5 0 0 1-1.5 1.5H16') + st('M8 20H5.5A1.5 1.5 0 0 1 4 18.5V16') + st('M11 4h2') + st('M11 20h2') + st('M4 11v2') + st('M20 11v2'),
 'dial.low': circ(12, 12, 9) + st('M12 12l-4 4') + circ(12, 12, 1.6, True),
 'character.cursor.ibeam': st('M3 18l4-11 4 11') + st('M4.5 14h5') + st('M17 4v16') + st('M14.5 4h5') + st('M14.5 20h5'),
 'camera.fill': holes('M9 4h6l1.5 2.5H20a1.5 1.5 0 0 1 1.5 1.5v10.5A1.5 1.5 0 0 1 20 20H4a1.5 1.5 0 0 1-1.5-1.5V8A1.5 1.5 0 0 1 4 6.5h3.5z' + cpath(12, 13, 3.8)),
 'doc.on.doc': st('M9 7V4.5A1.5 1.5 0 0 1 10.5 3H15l5 5v8.5a1.5 1.5 0 0 1-1.5 1.5H16') + rect(4, 7, 12, 14, 1.5),
 'plus.magnifyingglass': circ(10.5, 10.5, 6.5) + st('M15.5 15.5L21 21') + st('M10.5 7.5v6') + st('M7.5 10.5h6'),
 'minus.magnifyingglass': circ(10.5, 10.5, 6.5) + st('M15.5 15.5L21 21') + st('M7.5 10.5h6'),
 'waveform.badge.magnifyingglass': st('M3 10v4') + st('M6.5 7v10') + st('M10 4v16') + circ(16.5, 10.5, 3.5) + st('M19 13l2.5 2.5'),
 'gearshape': circ(12, 12, 3) + st('M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1') + circ(12, 12, 6.5),
}
os.makedirs(out, exist_ok=True)
for name, body in icons.items():
    with open(os.path.join(out, name + '.svg'), 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">' + body + '</svg>\n')
print(len(icons))
