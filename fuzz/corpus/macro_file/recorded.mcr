0 0 a
0 0 b
4 0 
1 0 xy
94 -2 
67 65537 old new
