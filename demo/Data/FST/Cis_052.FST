ORGUR1
2
KOD
POPIS
;
3
1;Polesi 1
2;Polesi 2
3;Polesi 3
