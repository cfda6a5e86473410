sub.d/prog.bas: sub.d/prog
