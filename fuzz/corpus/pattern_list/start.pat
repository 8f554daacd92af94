; VELDA fill patterns of sections and of the colours table.
; Each entry: name=first colour,second colour,row 1,...,row 8 (hexadecimal).
; Colours are 00BBGGRR (red in the low byte); set bits of a row are drawn in the first colour,
; most significant bit leftmost. Pattern 16 is the default pattern of a colour.
[PATTERNS]
N=30
empty=000000,FFFFFF,00,00,00,00,00,00,00,00
solid=000000,FFFFFF,FF,FF,FF,FF,FF,FF,FF,FF
hatch-45-dense=000000,FFFFFF,11,22,44,88,11,22,44,88
hatch-135-dense=000000,FFFFFF,88,44,22,11,88,44,22,11
horizontal=000000,FFFFFF,FF,00,00,00,FF,00,00,00
vertical=000000,FFFFFF,88,88,88,88,88,88,88,88
grid=000000,FFFFFF,FF,88,88,88,FF,88,88,88
cross-hatch=000000,FFFFFF,81,42,24,18,18,24,42,81
dots-sparse=000000,FFFFFF,80,00,00,00,08,00,00,00
dots-dense=000000,FFFFFF,88,00,22,00,88,00,22,00
checker=000000,FFFFFF,AA,55,AA,55,AA,55,AA,55
brick=000000,FFFFFF,FF,80,