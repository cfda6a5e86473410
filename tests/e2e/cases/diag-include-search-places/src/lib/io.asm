; the input routines
 #INCLUDE (lib/const.asm)
