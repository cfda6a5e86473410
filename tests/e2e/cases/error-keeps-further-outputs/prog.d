old d
