 ORG 0
 DB 1
 #INCBIN (cut.bmp)
