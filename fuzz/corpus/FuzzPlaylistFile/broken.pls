[playlist]
File1=
File2=rel.mp3
Title1=x
File=nope
File99999999999999999999=a
NumberOfEntries=2
