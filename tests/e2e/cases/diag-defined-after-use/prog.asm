; DS needs its count when the line is read: SIZE comes too late
 ORG &H7000
 DS SIZE
 NOP
SIZE: EQU 16
