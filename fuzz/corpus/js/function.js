function f(a,b) { return a+b; }
If (!x) y = 1; else z--;
