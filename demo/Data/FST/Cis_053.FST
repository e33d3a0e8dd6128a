ORGUR2
2
KOD
POPIS
;
3
1;Revir 1
2;Revir 2
3;Revir 3
