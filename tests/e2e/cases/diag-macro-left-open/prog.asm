; a program
 ORG &H7000
 #INCLUDE (lib/defs.inc)
 NOP
