prog.pas: prog.asm
