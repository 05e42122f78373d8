var s = 'it\'s';
// c
/* b
c */ x = 0x1F;
