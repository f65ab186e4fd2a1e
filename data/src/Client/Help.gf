// The help list panel's entries: by race and general.
Name = Help
[Race]
Vehlani = "Your empire holds the core worlds."
[General]
Map = "Move your fleet one hex at a time."
