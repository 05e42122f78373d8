x = 'unterminated
/* open