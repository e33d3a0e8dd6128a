Katastry
2
KOD
NAZEV
;
3
1;Brno;x
2;¦ r
3;Ostrava