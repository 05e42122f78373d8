x = {a: 1, 2: [1, "a", null, true]};
for (var i = 0; i < n; i++) { switch (i) { case 1: break; default: o.f(1).g = new A.B(2); } }
try { a === b } catch (e) {}
x = /re/g;
