 ORG &H7000
 LDM $1,(IX+$2)
 #INCLUDE (kc.inc)
 ldm $3,(IZ+$4)
