 ORG 0
; an absolute name is not looked for in the /i directories
 #INCLUDE (/nonexistent-hd61700-as/defs.inc)
