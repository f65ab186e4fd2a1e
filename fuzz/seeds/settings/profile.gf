Name = Economy
Rate = 2
Share = 1.0
[Lists]
A = 1
B = 2
C = "x"
[Lists/Deep]
Size = 9
