 ORG &H3000
; 16 x 8, entry 0 white, entry 1 black
 #INCBIN (w16h8.bmp)
 #INCBIN (w16h16.bmp)
 #INCBIN (reversed.bmp)
 #INCBIN (equal.bmp)
 #INCBIN (info3.bmp)
 #INCBIN (core3.bmp)
 #INCBIN (h12.bmp)
