; lib/io.asm is found beside the source; its own include is found nowhere
 ORG &H7000
 #INCLUDE (lib/io.asm)
