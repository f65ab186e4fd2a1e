Name = HexValues
// Economic and victory points of the map's hexes, least first: a new hex starts from the
// first value, the client's map scales by the last, which is 100 (the client's hexes
// hold points out of 100).
[Economy]
None = 0
Low = 4
Medium = 8
High = 12
Greatest = 100
[Victory]
None = 0
Low = 3
Medium = 6
High = 9
Greatest = 100
