 ORG 0
; an include name with control bytes in it, used in a macro
SHOW: #MACRO
 #INCLUDE (absent[2J.inc)
#ENDM
 SHOW
