 ORG 0
#IF 1
 DB 1
#ENDIF
 #INCLUDE (lib/cond.inc)
 DB 3
