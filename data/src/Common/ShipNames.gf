// The ship names of each empire, drawn for new ships.
Name = ShipNames
[Vehlani]
Name1 = "Aurora"
Name2 = "Bright Lance"
Name3 = "Cerulean"
Name4 = "Dawnstar"
[Draketh]
Name1 = "Iron Maw"
Name2 = "Ashfang"
Name3 = "Red Talon"
Name4 = "Cinder"
[Sevrani]
Name1 = "Quiet Reed"
Name2 = "Silverleaf"
[Pardaxi]
Name1 = "Stonewall"
Name2 = "Bulwark"
[Vessori]
Name1 = "Tidecaller"
Name2 = "Wavecrest"
[Ruvash]
Name1 = "Ember"
Name2 = "Scorch"
[QEH]
Name1 = "Lattice"
Name2 = "Prism"
[Tovashi]
Name1 = "Pilgrim"
Name2 = "Wanderer"
[Marauth]
Name1 = "Cutthroat"
Name2 = "Blackflag"
