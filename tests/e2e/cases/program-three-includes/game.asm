; game: a program split over three nested include files
 ORG &H7000
 START ENTRY
 #INCLUDE (setup.inc)
ENTRY: DB VERSION,NAME
#IF DEBUG
 DB &HDE,&HB6      ;debug marker
#ELSE
 DB 0
#ENDIF
 DW TABLE,LOGO,TEND
