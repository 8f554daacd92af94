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
brick=000000,FFFFFF,FF,80,80,80,FF,08,08,08
concrete=000000,FFFFFF,82,00,10,04,40,00,09,00
reinforced-concrete=000000,FFFFFF,83,02,14,0C,50,20,49,80
aerated-concrete=000000,FFFFFF,30,48,48,30,03,84,84,03
hatch-45=000000,FFFFFF,01,02,04,08,10,20,40,80
hatch-135=000000,FFFFFF,80,40,20,10,08,04,02,01
insulation-zigzag=000000,FFFFFF,81,42,24,18,00,00,00,00
foam-insulation=000000,FFFFFF,00,60,90,60,00,06,09,06
wood=000000,FFFFFF,00,3C,C3,00,00,0F,F0,00
board=000000,FFFFFF,FF,00,44,00,FF,00,11,00
plaster=000000,FFFFFF,00,40,00,04,00,20,00,02
screed=000000,FFFFFF,80,00,1C,00,08,00,C1,00
glass=000000,FFE6C8,00,00,00,00,00,00,00,00
air=000000,FFFFFF,00,00,00,10,00,00,00,00
soil=000000,FFFFFF,84,48,30,00,21,12,0C,00
natural-stone=000000,FFFFFF,F8,88,8F,80,80,F8,08,0F
metal=000000,FFFFFF,55,22,55,88,55,22,55,88
membrane=000000,FFFFFF,FF,FF,00,00,00,00,00,00
sealant=000000,FFFFFF,F0,F0,F0,F0,0F,0F,0F,0F
