;
,
2
ODD
PSK_TEXT
99999
7;Š‚
