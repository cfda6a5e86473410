; each name is taken from the first place of the search order that has it
 ORG &H7000
 #INCLUDE (w.inc)
 #INCLUDE (s.inc)
 #INCLUDE (one.inc)
 #INCLUDE (two.inc)
 #INCLUDE (dir.inc)
DATA: #INCBIN (data.bin)
