; BUFFER is defined in lib/defs.inc already
 #INCLUDE (lib/defs.inc)
 ORG &H7000
BUFFER: DS 16
