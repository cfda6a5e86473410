prog.pbf: prog.asm
