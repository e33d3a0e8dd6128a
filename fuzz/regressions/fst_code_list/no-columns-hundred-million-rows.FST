Katastry
0
;
100000000
x
