;
,
3
MAJ_KOD
MAJ_DRUH
MAJ_NAZ
3
1;1;Vlastnik 1
2;1;Vlastnik 2
3;1;Vlastnik 3
