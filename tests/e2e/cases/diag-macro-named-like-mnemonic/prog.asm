; a macro may not take the name of a mnemonic
LD: #MACRO A
 PHS \A
#ENDM
