Name = News
[General]
TurnFrequency = 1
MaximumItemsAtOnce = 20
[Channel/Color/System/Ultra]
Red = 0.90
Green = 0.90
Blue = 0.90
[Channel/Color/System/Top]
Red = 0.81
Green = 0.81
Blue = 0.81
[Channel/Color/System/High]
Red = 0.72
Green = 0.72
Blue = 0.72
[Channel/Color/System/Med]
Red = 0.63
Green = 0.63
Blue = 0.63
[Channel/Color/System/Low]
Red = 0.54
Green = 0.54
Blue = 0.54
[Channel/Color/System/VeryLow]
Red = 0.45
Green = 0.45
Blue = 0.45
[Channel/Color/Empire/Ultra]
Red = 1.00
Green = 0.80
Blue = 0.20
[Channel/Color/Empire/Top]
Red = 0.90
Green = 0.72
Blue = 0.18
[Channel/Color/Empire/High]
Red = 0.80
Green = 0.64
Blue = 0.16
[Channel/Color/Empire/Med]
Red = 0.70
Green = 0.56
Blue = 0.14
[Channel/Color/Empire/Low]
Red = 0.60
Green = 0.48
Blue = 0.12
[Channel/Color/Empire/VeryLow]
Red = 0.50
Green = 0.40
Blue = 0.10
[Channel/Color/PlayerSpecific/Ultra]
Red = 0.30
Green = 1.00
Blue = 0.40
[Channel/Color/PlayerSpecific/Top]
Red = 0.27
Green = 0.90
Blue = 0.36
[Channel/Color/PlayerSpecific/High]
Red = 0.24
Green = 0.80
Blue = 0.32
[Channel/Color/PlayerSpecific/Med]
Red = 0.21
Green = 0.70
Blue = 0.28
[Channel/Color/PlayerSpecific/Low]
Red = 0.18
Green = 0.60
Blue = 0.24
[Channel/Color/PlayerSpecific/VeryLow]
Red = 0.15
Green = 0.50
Blue = 0.20
