; a picture saved with 16 colours
 ORG &H7000
 #INCBIN (logo.bmp)
