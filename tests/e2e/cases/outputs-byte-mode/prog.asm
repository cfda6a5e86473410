; two sections with a gap between them
 ORG &H7000
 START MAIN
MAIN: DB 1,2,3,"AB"
COUNT: EQU 5
TABLE: DW MAIN,COUNT
 ORG &H7020
LAST: DB &HFF
 DS 2
