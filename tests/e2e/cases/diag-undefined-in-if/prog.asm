; a switch that no EQU and no command line defines
 ORG &H7000
#IF DEBUG
 DB 1
#ENDIF
