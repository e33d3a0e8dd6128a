
,
1
ODD
1
1
