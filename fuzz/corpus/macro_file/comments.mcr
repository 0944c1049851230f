// note

4 0 
//
