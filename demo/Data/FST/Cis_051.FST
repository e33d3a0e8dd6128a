TAB_HS
2
CISLO_HS
NAZEV_HS
;
3
11;Soubor 1
21;Soubor 2
31;Soubor 3
