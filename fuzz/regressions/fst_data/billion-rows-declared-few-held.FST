;
,
2
ODD
DIL
999999999
1;a
2;b
