; word mode: the image passes 64 KiB of byte addresses
 ORG &H7FF8
MAIN: DB 1,2,3
 DW MAIN
 ORG &H8002
LAST: DB "XYZ"
