// The common settings: the files of the folder below.
ProfilesPath = Common
