 ORG &H7000
 #INCLUDE (fill.inc)
 NOP
 FILL 2
